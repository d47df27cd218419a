#pragma once

#include "window/context.h"
#include "window/field.h"

namespace pinplot {

// Makes a click on `field` run `handler` with the context: the common shape of a button or menu
// entry whose procedure takes nothing but the context.
inline void onClick(Context& ctx, Field& field, void (*handler)(Context&)) {
  field.on(Event::Click, [&ctx, handler] { handler(ctx); });
}

}  // namespace pinplot
