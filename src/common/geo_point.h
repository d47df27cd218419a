// A place on the earth in signed degrees (north and east positive), WGS-84.
#pragma once

namespace pinplot {

struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

}  // namespace pinplot
