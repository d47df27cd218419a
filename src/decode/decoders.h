// The position decoders the classifier dispatches to. Each reads its input from the window
// state (micereport, gpggareport, aprsmovingreport, rawgpsdata, gpwgtreport), writes latitude,
// northsouth, longitude, eastwest and rawgpsdata, and marks a rejected report by putting
// "ERROR " in front of rawgpsdata. None of them throws.
#pragma once

namespace pinplot {

struct Context;

void micencoded(Context& ctx);
void gpgga(Context& ctx);
void APRSmoving(Context& ctx);
void APRSfixed(Context& ctx);
void gprmc(Context& ctx);
void gpwgt(Context& ctx);
void gpwpl(Context& ctx);

}  // namespace pinplot
