// Floats with a declared precision: their fixed-point form, what a reader
// refuses, and a session in which every peer holds the owner's value (the
// nearest step to what it wrote), hears it change only forward, and late
// joiners start from it, through loss, jitter and packets that arrive out of order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/fixed_point.h"
#include "engine/net/message.h"
#include "engine/net/wire_limits.h"
#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

// Covers the number format by itself first, then its use in a running session. The early tests
// compare exact bytes, decode them again and feed the reader forms it must refuse. The later ones
// spawn a Gauge on several peers, let its owner write values and compare what the others hold and
// which changes they heard. Expected values come from quantise, so peers are compared for exact
// equality. The last test plays the server by hand, to control packet numbers and contents.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The range is cut into 200 steps, so codes 0 to 200 are values and the next one, 201, stands for
// not a number. Anything from 202 to 255 is a form no encoder makes.
const FixedPoint kLean{-1, 1, 0.01f};        // 201 codes: 1 byte
// The top code is 32000, or 0x7D00, and not a number is 0x7D01, both sent low byte first.
const FixedPoint kSpin{-400, 400, 0.025f};   // 32001 codes: 2 bytes
const FixedPoint kFine{-100, 100, 0.0001f};  // 2000001 codes: 3 bytes

std::vector<uint8_t> formOf(const FixedPoint& p, float v) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  p.write(w, v);
  return out;
}

// Rounding is to the nearest step: 0.514 lies 151.4 steps above -1, which gives code 151 and reads
// back as 0.51. Finite values out of range are clamped to an end, while NaN and the infinities
// share the one code that a reader refuses.
TEST(NetFixedPoint, AValueTravelsAsItsNearestStepInTheFewestBytes) {
  struct Case {
    const char* what;
    const FixedPoint& precision;
    float written;
    std::vector<uint8_t> form;
    float read;  // NaN: refused as implausible
  };
  const Case cases[] = {
      {"the bottom of the range", kLean, -1, {0}, -1},
      {"the top of the range", kLean, 1, {200}, 1},
      {"zero", kLean, 0, {100}, 0},
      {"negative zero", kLean, -0.f, {100}, 0},
      {"rounded down to a step", kLean, 0.514f, {151}, 0.51f},
      {"rounded up to a step", kLean, -0.276f, {72}, -0.28f},
      {"below the range: its bottom", kLean, -7, {0}, -1},
      {"above the range: its top", kLean, 3e30f, {200}, 1},
      {"not a number", kLean, kNaN, {201}, kNaN},
      {"an infinity", kLean, kInf, {201}, kNaN},
      {"a negative infinity", kLean, -kInf, {201}, kNaN},
      {"two bytes, little-endian", kSpin, 144.86f, {0x22, 0x55}, 144.85f},
      {"two bytes, the top", kSpin, 400, {0x00, 0x7D}, 400},
      {"two bytes, not a number", kSpin, kNaN, {0x01, 0x7D}, kNaN},
      {"three bytes", kFine, -0.00004f, {0x40, 0x42, 0x0F}, 0},
      {"three bytes, the top", kFine, 100, {0x80, 0x84, 0x1E}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> form = formOf(c.precision, c.written);
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(form.size(), c.precision.bytes());
    ByteReader r(form);
    // A marker outside all three ranges, so any write by a refused read would show.
    float read = 12345;
    const std::optional<DropReason> refused = c.precision.read(r, read);
    // The bytes are used up even when the value is refused, so whatever follows in the same buffer
    // is still read from the right place.
    EXPECT_TRUE(r.finished());
    if (std::isnan(c.read)) {
      EXPECT_EQ(refused, DropReason::ImplausibleValue);
      EXPECT_EQ(read, 12345) << "a refused form leaves the value alone";
      EXPECT_TRUE(std::isnan(c.precision.quantise(c.written)));
    } else {
      EXPECT_EQ(refused, std::nullopt);
      EXPECT_EQ(read, c.read);
      // Rounding locally must give the same float as a trip over the wire; an owner relies on this
      // to hold what its readers hold.
      EXPECT_EQ(read, c.precision.quantise(c.written));
      // Small inputs only, which leaves out the clamped cases, where the error is far more than
      // half a step. The extra 1e-6 allows for float rounding.
      if (std::fabs(c.written) <= 1) EXPECT_LE(std::fabs(read - c.written), c.precision.step() / 2 + 1e-6f);
    }
  }
}

TEST(NetFixedPoint, AReaderTakesOnlyTheFormsAnEncoderMakes) {
  struct Case {
    const char* what;
    const FixedPoint& precision;
    std::vector<uint8_t> bytes;
    std::optional<DropReason> refused;
    // False only when the bytes run out. A complete but impossible code is refused while the
    // reader itself stays usable.
    bool readerOk;
  };
  const Case cases[] = {
      {"a code of the range", kLean, {7}, std::nullopt, true},
      {"the code of not a number", kLean, {201}, DropReason::ImplausibleValue, true},
      {"a code past it", kLean, {202}, DropReason::MalformedValue, true},
      {"the largest byte", kLean, {255}, DropReason::MalformedValue, true},
      {"two bytes past the range", kSpin, {0xFF, 0xFF}, DropReason::MalformedValue, true},
      {"cut short", kSpin, {0x10}, DropReason::MalformedValue, false},
      {"three bytes past the range", kFine, {0x00, 0x00, 0x7F}, DropReason::MalformedValue, true},
      {"nothing at all", kLean, {}, DropReason::MalformedValue, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteReader r(c.bytes);
    float v = 0.5f;
    EXPECT_EQ(c.precision.read(r, v), c.refused);
    EXPECT_EQ(r.ok(), c.readerOk);
    if (c.refused) EXPECT_EQ(v, 0.5f);
  }
}

TEST(NetFixedPoint, EveryDecodedValueEncodesToItsOwnCode) {
  // A server passes on the values it took: it must send the very codes it got.
  for (const FixedPoint* p : {&kLean, &kSpin, &kFine}) {
    // Stepping by 7 keeps the two million codes of kFine quick to check. That loop ends at
    // 1999998, short of the top, which is why the top code is checked separately below.
    const uint32_t stride = p->maxCode() > 100000 ? 7 : 1;
    for (uint32_t code = 0; code <= p->maxCode(); code += stride) ASSERT_EQ(p->encode(p->decode(code)), code) << code;
    EXPECT_EQ(p->encode(p->decode(p->maxCode())), p->maxCode());
  }
  EXPECT_EQ(FixedPoint(0, 1, 0.3f).maxCode(), 3u) << "the last whole step below the top";
  // 0.1f is slightly more than a tenth, so 1 / 0.1f is just under 10 in exact arithmetic and
  // cutting it off would give 9.
  EXPECT_EQ(FixedPoint(0, 1, 0.1f).maxCode(), 10u) << "a step rounded off in a float still reaches the top";
}

/// A behaviour whose floats declare their precision, beside one that does not.
class Gauge : public NetworkBehaviour {
 public:
  NetworkVariable<float> level{this, 0.f, kLean};
  // Must stay the second variable: the hand-driven server at the end addresses it as slot 1.
  NetworkVariable<float> spin{this, 0.f, kSpin};
  NetworkVariable<int32_t> gear{this, 0};

  /// (old, new) of every change of `spin`.
  std::vector<std::pair<float, float>> heard;
  Gauge() {
    // Connected in the constructor, so no change after the object is built can be missed.
    spin.onValueChanged.connect([this](float o, float n) { heard.emplace_back(o, n); });
  }
};

// Each peer needs this for itself, since the spawn names a template and every peer builds its own
// copy from it. A late joiner has it registered before it connects.
void addGauge(Peer& p) {
  p.game->templates().add("gauge", [](Game& g) -> GameObject& {
    GameObject& root = g.create("gauge");
    root.addComponent<NetworkObject>();
    root.addComponent<Gauge>();
    return root;
  });
  p.net->registerTemplate("gauge");
}

// Null until the spawn has reached this peer, which is what the tests wait on.
Gauge* gaugeOf(const Peer& p, uint32_t id) {
  NetworkObject* o = p.net->spawnedObject(id);
  return o ? o->gameObject().getComponent<Gauge>() : nullptr;
}

// Every change must rise and must start where the last one ended: {0, 4}, {4, 6} passes, {0, 4},
// {5, 6} does not. Steps may be skipped, as a lost packet would cause. An empty list passes, so
// callers check for that first.
bool goesForward(const std::vector<std::pair<float, float>>& heard) {
  for (size_t i = 0; i < heard.size(); ++i) {
    if (heard[i].second <= heard[i].first) return false;
    if (i > 0 && heard[i].first != heard[i - 1].second) return false;
  }
  return true;
}

TEST(DeclaredPrecision, EveryPeerHoldsTheOwnersValueToHalfAStepThroughLossJitterAndALateJoin) {
  Session s{Medium::InMemory};
  s.hub.setConditions({.delaySeconds = 0.03, .jitterSeconds = 0.06, .unreliableLoss = 0.3});
  Peer& host = s.host();
  addGauge(host);
  Peer& a = s.client("a");
  addGauge(a);
  Peer& b = s.client("b");
  addGauge(b);
  // A client owns the gauge, not the host, so its values have to pass through the host to reach
  // the other client.
  const uint32_t id = host.spawn("gauge", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return gaugeOf(b, id) && gaugeOf(a, id); }));

  Gauge& owner = *gaugeOf(a, id);
  Peer* late = nullptr;
  for (int frame = 1; frame <= 150; ++frame) {
    // Each frame moves the value by 0.37, almost 15 steps of 0.025, so every write lands on a new
    // step and the owner hears 150 changes.
    owner.spin.setValue(0.37f * frame + 0.004f);  // not on a step: every reader rounds it
    owner.level.setValue(std::sin(0.05f * frame));
    // Written at frames 40, 80 and 120, so the last value is 3. It checks that a variable without
    // a precision still works beside the others.
    if (frame % 40 == 0) owner.gear.setValue(frame / 40);
    s.frame();
    if (frame == 70) {
      // Joins in mid-stream, when spin is at about 25.9. Its first change must then start above
      // 20; a start from the default 0 would mean that the spawn did not carry the current value.
      late = &s.add("late");
      addGauge(*late);
      ASSERT_TRUE(late->net->startClient());
      ASSERT_TRUE(s.runUntil([&] { return gaugeOf(*late, id) != nullptr; }));
    }
  }
  // The owner has stopped writing, so these frames give the last values time to arrive in spite of
  // the loss.
  s.settle(40);

  // This is 55.504, which rounds to 55.5, an error of 0.004 against the 0.0125 allowed.
  const float written = 0.37f * 150 + 0.004f;
  ASSERT_EQ(owner.spin.value(), kSpin.quantise(written)) << "the owner holds the nearest step too";
  EXPECT_LE(std::fabs(owner.spin.value() - written), kSpin.step() / 2);
  EXPECT_EQ(owner.heard.size(), 150u) << "each write moved it by a step or more";
  for (Peer* p : {&host, &b, late}) {
    SCOPED_TRACE(p->game->config().name);
    const Gauge& g = *gaugeOf(*p, id);
    EXPECT_EQ(g.spin.value(), owner.spin.value());
    EXPECT_EQ(g.level.value(), owner.level.value());
    EXPECT_EQ(g.level.value(), kLean.quantise(std::sin(0.05f * 150)));
    EXPECT_EQ(g.gear.value(), 3);
    ASSERT_FALSE(g.heard.empty());
    EXPECT_TRUE(goesForward(g.heard)) << "every change heard starts where the last ended and goes forward";
    for (auto [from, to] : g.heard) EXPECT_EQ(to, kSpin.quantise(to)) << "only values a step holds";
    EXPECT_EQ(g.heard.back().second, g.spin.value());
    EXPECT_EQ(p->net->stats().dropped(DropReason::ImplausibleValue), 0u);
    EXPECT_EQ(p->net->stats().dropped(DropReason::MalformedValue), 0u);
  }
  EXPECT_GT(gaugeOf(*late, id)->heard.front().first, 20.f) << "the late joiner started from the value its spawn carried";
}

TEST(DeclaredPrecision, AWriteThatStaysOnItsStepSendsNothing) {
  Session s{Medium::InMemory};
  Peer& host = s.host();
  addGauge(host);
  Peer& a = s.client("a");
  addGauge(a);
  const uint32_t id = host.spawn("gauge", kServerClientId);
  ASSERT_TRUE(s.runUntil([&] { return gaugeOf(a, id) != nullptr; }));
  Gauge& owner = *gaugeOf(host, id);
  owner.spin.setValue(10);
  s.settle(20);
  // Counted once the value 10 has settled. The count takes in every packet of the host, so the 60
  // frames below must send nothing at all.
  const uint64_t sent = host.net->transport()->stats().packetsSent;
  int heardHere = 0;
  owner.spin.onValueChanged.connect([&](float, float) { ++heardHere; });
  for (int frame = 1; frame <= 60; ++frame) {
    owner.spin.setValue(10 + 0.0002f * frame);  // 12 thousandths in all: within half a step
    s.frame();
  }
  EXPECT_EQ(host.net->transport()->stats().packetsSent, sent) << "no change any reader can hold";
  EXPECT_EQ(heardHere, 0) << "nor one the owner holds";
  EXPECT_EQ(owner.spin.value(), 10.f);
  // 10.02 lies 0.8 of a step above 10, so it rounds up to the next step, 10.025.
  owner.spin.setValue(10.02f);
  s.settle(10);
  EXPECT_EQ(gaugeOf(a, id)->spin.value(), kSpin.quantise(10.02f)) << "a change of a step goes out";
  EXPECT_EQ(gaugeOf(a, id)->heard.back(), std::make_pair(10.f, 10.025f));
}

/// A hand-driven server sending gauge codes in packets it numbers itself, out of order.
TEST(DeclaredPrecision, CodesFromOlderPacketsAreNeverAppliedAndForeignCodesAreRefused) {
  constexpr uint16_t kSpinSlot = 1;
  Session s{Medium::InMemory};
  RawPeer raw = s.rawServer();
  Peer& a = s.add("a");
  addGauge(a);
  ASSERT_TRUE(a.net->startClient());
  ASSERT_TRUE(s.runUntil([&] {
    // No real host runs here, so the raw server must be pumped by hand on every try or the client
    // would never get connected.
    raw.pump();
    return raw.connected;
  }));
  raw.welcomeWithSpawn("gauge");
  ASSERT_TRUE(s.runUntil([&] { return gaugeOf(a, 1) != nullptr; }));

  // Sends one spin value in a packet with a number of the caller's choice. The frames at the end
  // let it arrive before the next is sent, so the order of arrival is the order of the calls.
  auto sendSpin = [&](uint16_t sequence, std::vector<uint8_t> form) {
    std::vector<uint8_t> p, body;
    writeSequence(p, {sequence, 0});
    StateBlockWriter block;
    block.variable(kSpinSlot, form);
    block.appendTo(body, 1);
    writeState(p, body);
    raw.send(p, Delivery::Unreliable);
    s.settle(2);
  };
  sendSpin(4, formOf(kSpin, 4));
  sendSpin(3, formOf(kSpin, 3));  // overtaken on the way
  sendSpin(6, formOf(kSpin, 6));
  // 99 is larger than the 6 already held, so keeping the largest value would fail here; only the
  // packet number may decide.
  sendSpin(5, formOf(kSpin, 99));
  EXPECT_EQ(gaugeOf(a, 1)->spin.value(), 6.f);
  EXPECT_EQ(a.net->stats().droppedTotal(), 0u) << "old packets are ordinary traffic";

  // Packets 7 and 8 are newer than 6, so they are refused for what they contain and not for their
  // age. Each counts under its own reason, and the connection must survive both.
  sendSpin(7, formOf(kSpin, kNaN));
  sendSpin(8, {0xFF, 0xFF});  // a code no encoder makes
  EXPECT_EQ(gaugeOf(a, 1)->spin.value(), 6.f);
  EXPECT_EQ(a.net->stats().dropped(DropReason::ImplausibleValue), 1u);
  EXPECT_EQ(a.net->stats().dropped(DropReason::MalformedValue), 1u);
  EXPECT_EQ(gaugeOf(a, 1)->heard, (std::vector<std::pair<float, float>>{{0, 4}, {4, 6}}));
  EXPECT_TRUE(a.net->isConnectedClient());
}

}  // namespace
}  // namespace rl::test
