// A host's load line: every byte on the wire counted, per remote bike, over its window.
#include <gtest/gtest.h>

#include "game/ride/host_load.h"

namespace rl {
namespace {

TEST(HostLoad, CountsPayloadsAndTheIpAndUdpHeaderOfEveryDatagramBothWays) {
  TransportStats s;
  s.bytesSent = 1000;
  s.bytesReceived = 500;
  s.datagramsSent = 10;
  s.datagramsReceived = 5;
  s.packetsSent = 99;  // the layer's packets are not what the wire carries
  EXPECT_EQ(wireBytes(s), 1000u + 500u + 28u * 15u);
}

TEST(HostLoad, ReportsOnceAWindowWithTheRatePerRemoteBikeAndTheFrameTimes) {
  HostLoad load(5);
  TransportStats totals;
  EXPECT_FALSE(load.lineWhenDue(100, totals, 4)) << "the first call opens the window";
  for (int i = 1; i <= 100; ++i) load.frameTook(i / 1000.0);  // 1 ms .. 100 ms
  totals.bytesSent = 10000 - 28 * 100;
  totals.datagramsSent = 100;  // 10 000 bytes on the wire
  EXPECT_FALSE(load.lineWhenDue(104.9, totals, 4));
  const std::optional<std::string> line = load.lineWhenDue(105, totals, 4);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line,
            "Load over 5.0 s: 4 remote bikes, frame time median 51.00 ms, 99th percentile 99.00 ms, wire 2000 B/s "
            "(IP and UDP headers included), 500 B/s per remote bike");
  // The next window counts from here; a transport started afresh counts from 0 again.
  totals = {};
  totals.bytesReceived = 972;
  totals.datagramsReceived = 1;
  const std::optional<std::string> next = load.lineWhenDue(110, totals, 0);
  ASSERT_TRUE(next);
  EXPECT_NE(next->find("0 remote bikes, frame time median 0.00 ms"), std::string::npos) << *next;
  EXPECT_NE(next->find("wire 200 B/s"), std::string::npos) << *next;
  EXPECT_NE(next->find(", 0 B/s per remote bike"), std::string::npos) << *next;
}

}  // namespace
}  // namespace rl
