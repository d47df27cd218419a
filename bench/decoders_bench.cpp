// Decoded reports per second for each report kind, handed over as the classifier hands them to
// each decoder. Plain APRS lines are real APRS-IS traffic (February 2014), the NMEA sentences
// published receiver output; the Mic-E and waypoint lines are the few real or documented ones
// we have plus lines of the same form. The classifier's own work (header repair, station,
// dispatch) is not in these figures.
//
//   ./build/bin/pinplot_decoders_bench --benchmark_min_time=1
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "decode/aprs_compressed.h"
#include "decode/aprs_objects.h"
#include "decode/decoders.h"

namespace {

// The information field after the header's first ":", cut to 80 characters, as the classifier
// hands plain APRS reports and NMEA payloads over.
std::string payload80(const std::string& line) {
  const auto colon = line.find(':');
  return line.substr(colon == std::string::npos ? 0 : colon + 1, 80);
}

const std::vector<std::string> kAprsFixedLines = {
    "IR0AAC>APRX28,WIDE2-1,qAR,IR0AAD:!4259.17NI01228.94E#PHG27302/APRX 2.08 - CISAR Assisi - cisar.assisi@gmail.com",
    "W2GSA>APU25N,TCPIP*,qAC,T2QUEBEC:=4015.41N/07405.44W+GSARA AT ARC JERSEY COAST CHAPTER {UIV32N}",
    "BG3MIO-10>AP4R10,TCPIP*,qAC,T2XWT:!3938.64NI11813.13E&APRS4R IGATE",
    "KA2BED-1>APU25N,WIDE1-1,WIDE2-2,qAR,KC2ANT:=4211.70N/07650.28W#Horseheads, NY",
    "AB0TJ-7>APDW10,TCPIP*,qAC,T2CAEAST:!3904.27NR10829.43W&Experimental RX-only Igate",
    "IW5EKH-11>APRX27,WIDE2-2,TCPIP*,qAS,IW5EKH-11:!4346.63N/01117.95E#Test DIGI Firenze - Raspberry-pi",
    "IR6UDA>APU25N,TCPIP*,qAC,IK2CHZ-11:=4350.22N/01220.38E#Digipeater M.Palazzolo 1200 Baud {UIV32}",
    "OZ4JRH-B>APRS,TCPIP*,qAC,T2DENMARK:!5559.72ND01232.23E&HOTSPOT OZ4JRH",
};

const std::vector<std::string> kAprsMovingLines = {
    "DL3SL-6>APU25N,TCPIP*,qAC,DB0ANF-S2:@051340z4911.30N/00926.79E_045/000g000t041r000P000p000h78b09995/ "
    "1.APRS WX-Station in Hohenlohe  HF>IGATE {UIV32N}",
    "W7TKO-1>APMI01,TCPIP*,qAS,W7TKO:@051340z4057.57N/11742.38W#W7TKO",
    "KC0FOW>APU25N,TCPIP*,qAC,T2INDIANA:@051341z4401.74N/09232.29W_180/000g000t-02r000p000P000h82",
    "KB3OSP-1>APWW10,TCPIP*,qAC,T2CAEAST:@134204h4112.88N/07923.13W-",
    "N8VKX-10>APRX26,TCPIP*,qAC,THIRD:/134028h3951.44NI08432.96W#WIDE1 digiGate 10W omni",
    "K6TJS>APU25N,WIDE2-2,qAR,K6VIS-15:@051343z3703.50N/12048.48W_306/000g000t040r000p000P000h99b10247/ {UIV32N}",
    "M0XDC>APWW10,TCPIP*,qAC,T2IAD2:/051340z5140.36N/00018.39E_184/009g020t044r004p054P048h84b09817 ",
    "KJ7DZ>APTT4,TCPIP*,qAC,T2SJC:/000000h4452.92NI12304.60W&Salem OR - iGate - Openwrt",
};

const std::vector<std::string> kMicELines = {
    "N2PYI-3>T2RY4Q,qAo,WA8LMF-13:`h3\\l &/\"7Q}",
    "TEST-1>S32UPT,WIDE2-2:'(_fn}Oj/",
    "KB7XYZ-9>S4PVQW,WIDE1-1,WIDE2-1,qAR,K7ABC:`2V<l!Ik/]\"4)}=",
};

const std::vector<std::string> kGpggaSentences = {
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
    "$GPGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,*5B",
    "$GPGGA,002153.000,3342.6618,N,11751.3858,W,1,10,1.2,27.0,M,-34.2,M,,0000*5E",
};

const std::vector<std::string> kGprmcSentences = {
    "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68",
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
    "$GPRMC,161229.487,A,3723.2475,N,12158.3416,W,0.13,309.62,120598,,*10",
};

const std::vector<std::string> kGpwplLines = {
    "$GPWPL,4807.038,N,01131.000,E,WPTNME*5C",
    "KB7XYZ>APRS,WIDE1-1,WIDE2-1:$GPWPL,4916.45,N,12311.12,W,TEAM7*4C",
};

const std::vector<std::string> kGpwgtLines = {
    "$GPWGT,1,47.6205,N,122.3493,W,0,0,0,TEAM7*00",
    "N7ABC-9>APRS,WIDE1-1:$GPWGT,1,45.5231,N,122.6765,W,0,0,0,N7ABC-9*00",
};

// Runs `decode` over `inputs` in turn: each decoder is a function of its input alone.
void decodeReports(benchmark::State& state, const std::vector<std::string>& inputs,
                   pinplot::Decoded (*decode)(std::string_view)) {
  std::size_t next = 0;
  bool rejected = false;
  for (auto _ : state) {
    const std::string& input = inputs[next];
    next = next + 1 == inputs.size() ? 0 : next + 1;
    const pinplot::Decoded decoded = decode(input);
    rejected = rejected || !decoded.isPosition();
    benchmark::DoNotOptimize(decoded.latitude);
  }
  if (rejected) state.SkipWithError("a benchmark line was rejected");
  state.SetItemsProcessed(state.iterations());
}

std::vector<std::string> payloads(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(payload80(line));
  return out;
}

void BM_APRSfixed(benchmark::State& state) { decodeReports(state, payloads(kAprsFixedLines), pinplot::APRSfixed); }
void BM_APRSmoving(benchmark::State& state) { decodeReports(state, payloads(kAprsMovingLines), pinplot::APRSmoving); }
void BM_micencoded(benchmark::State& state) { decodeReports(state, kMicELines, pinplot::micencoded); }
void BM_gpgga(benchmark::State& state) { decodeReports(state, kGpggaSentences, pinplot::gpgga); }
void BM_gprmc(benchmark::State& state) { decodeReports(state, kGprmcSentences, pinplot::gprmc); }
void BM_gpwpl(benchmark::State& state) { decodeReports(state, kGpwplLines, pinplot::gpwpl); }
void BM_gpwgt(benchmark::State& state) { decodeReports(state, kGpwgtLines, pinplot::gpwgt); }

BENCHMARK(BM_APRSfixed);
BENCHMARK(BM_APRSmoving);
BENCHMARK(BM_micencoded);
BENCHMARK(BM_gpgga);
BENCHMARK(BM_gprmc);
BENCHMARK(BM_gpwpl);
BENCHMARK(BM_gpwgt);

}  // namespace

// Compressed positions, objects and items: the pure decoders, each handed what the dispatch hands
// it (a compressed block from its symbol table character on; an object's or an item's whole
// information field). Real APRS-IS lines, February 2014, and documented ones where the sample
// has none (compressed objects, killed ones).
namespace {

// The position text of a "!" "=" report, or of an "@" "/" one after its time stamp.
std::string compressedPosition(const std::string& line) {
  const std::string info = line.substr(line.find(':') + 1);
  return info.substr(info[0] == '@' || info[0] == '/' ? 8 : 1);
}

const std::vector<std::string> kCompressedLines = {
    "KE5KFD>APU25N,TCPIP*,qAC,T2MCI:=\\?RVR5Z^_&  BKE5KFD I-Gate San Antonio, TX {UIV32N}",
    "VE7RXD-9>APRG14,TCPIP*,qAC,T2VAN:!R4o0p0'@k& sT",
    "ZS6SS-4>APWW10,TCPIP*,qAC,T2ENGLAND:=/[bo(URDO& sT 30m iGate",
    "KK5MR-4>WIDE2-1,qAR,AE5PL-10:=/=e^,636--{5C  146.78- PL114.8 Greenville,Tx ",
    "CU3CO>APU25N,TCPIP*,qAC,PORTUGAL:@051340z/:wgjGXfn_??bg028t063r000p000P000h72b09886B",
    "KB8RCO>APWW10,CHLSEA*,WIDE2-1,qAR,FENTON:@133845h/91jZ9>:y- sTAPRSIS32 Under Mint ",
    "AE5PL-10>APJI40,TCPIP*,qAC,AE5PL-IG:!I=^`v6)e,&DaS pete@ae5pl.net",
    "LU2EC-2>APU25N,TCPIP*,qAC,T2NUERNBG:=I`ECa?:=$&  BIgate Activo-25 de Mayo [B] Arg. {UIV32N}",
};

std::vector<std::string> compressedPositions() {
  std::vector<std::string> out;
  for (const auto& line : kCompressedLines) out.push_back(compressedPosition(line));
  return out;
}

// Runs a pure decoder over `inputs` in turn; a rejected report fails the benchmark (a killed
// object is no position, and no failure).
void decodePure(benchmark::State& state, const std::vector<std::string>& inputs,
                pinplot::Decoded (*decode)(std::string_view)) {
  std::size_t next = 0;
  bool rejected = false;
  for (auto _ : state) {
    const pinplot::Decoded d = decode(inputs[next]);
    next = next + 1 == inputs.size() ? 0 : next + 1;
    rejected |= d.outcome == pinplot::Decoded::Outcome::Rejected;
    benchmark::DoNotOptimize(d.latitude);
  }
  if (rejected) state.SkipWithError("a benchmark report was rejected");
  state.SetItemsProcessed(state.iterations());
}

// The information field after the header's first ":".
std::vector<std::string> informationFields(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.substr(line.find(':') + 1));
  return out;
}

const std::vector<std::string> kObjectLines = {
    "SP8EBC-3>APU25N,TCPIP*,qAC,T2POLAND:;NETRES   *121226z5002.35N/02200.72EINasz sponsor -- http://www.netres.com.pl",
    "SM5RVH>APAGW,WIDE2-1,qAR,SM5NRK-2:;SM5RVH-1 *160024z5842.46N/01658.23EIIGATE for 144,8 and 145,825 and 10,146 MHz",
    "IK8WEP>APU25N,TCPIP*,qAC,T2ITALYS:;NETACTIVE*051341z4027.22N/01501.39EIIK0QKN IK3ITI-2 IR3UDX ER-TK1ZAR S53",
    "N3VSI-15>APUN10,TCPIP*,qAC,T2LGA:;IRLP-8277*051343z3925.43NI07616.57W&445.350MHz PL127.3: IDLE",
    "W5LMM-11>APAGW,TCPIP*,qAC,T2SOCAL:;LMMHSMM1 *221603z3507.32N/10634.70WIW5LMM-HSMM-1 Broadband-Hamnet Node",
    "OH2KKU-1>APRS,TCPIP*,qAC,FIRST:;SRAL HQ  *100927zS0%E/Th4_a  AKaupinmaenpolku9,open M-Th12-17,F12-14 lcl",
    "N0CALL>APRS,TCPIP*:;LEADER   _092345z4903.50N/07201.75W>088/036",
};

const std::vector<std::string> kItemLines = {
    "CX2SA-OG>APJIO4,TCPIP*,qAC,iURUGUAY:)iURUGUAY!3123.31SI05757.75W&_ (( iURUGUAY )) iAPRS server www.iaprs.net",
    "HG1PNY-1>APDI23,WIDE1-1,WIDE2-2,qAR,HG1PSO-2:)T2GYOR!4741.17N/01738.20EIT2 Gyor http://gyor.aprs2.net:14501",
    "HG1PNY-1>APDI23,WIDE1-1,WIDE2-2,qAR,HG1PSO-2:)T2HUN!4728.00N/01902.77EIT2 Hungary http://hun.aprs2.net:14501",
    "N0CALL>APRS,TCPIP*:)TEST!/0%E/Th4_/  A",
    "N0CALL>APRS,TCPIP*:)AID #2_4903.50N/07201.75WA",
};

void BM_decodeObject(benchmark::State& state) { decodePure(state, informationFields(kObjectLines), pinplot::decodeObject); }

void BM_decodeItem(benchmark::State& state) { decodePure(state, informationFields(kItemLines), pinplot::decodeItem); }

void BM_decodeCompressedPosition(benchmark::State& state) {
  decodePure(state, compressedPositions(), pinplot::decodeCompressedPosition);
}

BENCHMARK(BM_decodeCompressedPosition);
BENCHMARK(BM_decodeObject);
BENCHMARK(BM_decodeItem);

}  // namespace

BENCHMARK_MAIN();
