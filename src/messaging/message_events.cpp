/*
 * Keeps one list of listeners in the Context's memos and calls them one after another within
 * publishMessage, so a publisher goes on only when the last of them has returned.
 */
#include "messaging/message_events.h"

#include <utility>

#include "window/context.h"

namespace pinplot {

namespace {
struct MessageListeners {
  std::vector<MessageListener> listeners;
};
}  // namespace

void subscribeMessages(Context& ctx, MessageListener listener) {
  ctx.memos.of<MessageListeners>().listeners.push_back(std::move(listener));
}

void publishMessage(Context& ctx, const MessageEvent& event) {
  const std::vector<MessageListener>& listeners = ctx.memos.of<MessageListeners>().listeners;
  for (std::size_t i = 0; i < listeners.size(); ++i) listeners[i](event);
}

}  // namespace pinplot
