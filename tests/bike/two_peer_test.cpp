// A host and one client over real UDP on loopback, each with its own game in
// this process: every bike exists on both, the owner copy simulates and the
// remote copy shows what the owner publishes.
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/text.h"
#include "game/bike/moto_controller.h"
#include "game/bike/moto_suspension_manager.h"
#include "game/content/bikes/bike_builder.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/content_path.h"
#include "game/content/bikes/bike_templates.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "tests/bike/bike_peers.h"
#include "tests/net/free_port.h"

namespace rl::test {
namespace {

// Each case takes a free port of its own, so CTest can run the cases side by
// side and beside any program that holds the solo port.
uint16_t casePort() {
  static std::string test;
  static uint16_t port = 0;
  const std::string current = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  if (current != test) test = current, port = freeUdpPort();
  return port;
}
constexpr float kFrame = 0.02f;

struct BikePeer : BikePeerGame {
  explicit BikePeer(const char* name) : BikePeerGame(name, casePort()) {}
  MotoController& moto(uint32_t id) const {
    return *net->spawnedObject(id)->gameObject().getComponent<MotoController>();
  }
  /// Name plates carried by every bike of this peer.
  int namePlates() const {
    int plates = 0;
    for (MotoController* m : game->findAll<MotoController>()) {
      Transform& body = m->transform();
      for (int i = 0; i < body.childCount(); ++i) plates += body.child(i)->gameObject().name() == kNamePlateTemplateId;
    }
    return plates;
  }
};

class TwoPeers : public ::testing::Test {
 protected:
  void frame() { frameBoth(host, client, kFrame); }
  template <class F>
  bool runUntil(F&& done, int frames = 600) {
    return frameBothUntil(host, client, kFrame, done, frames);
  }
  uint32_t spawn(const char* bike, ClientId owner, Vec3 at) { return spawnBike(*host.net, bike, owner, at); }
  void SetUp() override {
    write(prefsOf(*client.game), kPlayerName, std::string("Ana"));  // the host's rider never named himself
    ASSERT_TRUE(host.net->startHost());
    ASSERT_TRUE(client.net->startClient());
    ASSERT_TRUE(runUntil([&] { return client.net->isConnectedClient(); })) << "client never welcomed";
    hostBike = spawn("bike0", kServerClientId, {0, 0.02f, 0});
    clientBike = spawn("bike1", client.net->localClientId(), {5, 0.02f, 0});
    ASSERT_TRUE(runUntil([&] {
      return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike);
    }));
    for (int i = 0; i < 10; ++i) frame();  // first frames everywhere, names published
  }

  BikePeer host{"host"}, client{"client"};
  uint32_t hostBike = 0, clientBike = 0;
};

Vec3 authoredSliderPosition(const std::string& bike) {
  std::ifstream in(contentPath("bikes/" + bike + ".json"));
  return vec3From(nlohmann::json::parse(in).at("frontSuspension").at("position"));
}

Text* plateLabel(MotoController& m) {
  GameObject* plate = m.NamePlate.get();
  if (!plate) return nullptr;
  return plate->transform().child(0)->child(0)->gameObject().getComponent<Text>();
}

TEST_F(TwoPeers, EachRemoteBikeCarriesOneNamePlateWithItsRidersName) {
  EXPECT_EQ(host.moto(hostBike).NamePlate.get(), nullptr) << "the owner sees no plate on its own bike";
  EXPECT_EQ(client.moto(clientBike).NamePlate.get(), nullptr);
  EXPECT_EQ(host.namePlates(), 1);
  EXPECT_EQ(client.namePlates(), 1);
  ASSERT_NE(plateLabel(client.moto(hostBike)), nullptr);
  EXPECT_EQ(plateLabel(client.moto(hostBike))->text, "Guest") << "no stored name";
  ASSERT_NE(plateLabel(host.moto(clientBike)), nullptr);
  EXPECT_EQ(plateLabel(host.moto(clientBike))->text, "Ana");

  host.net->spawnedObject(clientBike)->despawn();
  ASSERT_TRUE(runUntil([&] { return client.net->spawnedObject(clientBike) == nullptr; }));
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(host.namePlates(), 0) << "the plate went with the bike";
  EXPECT_EQ(client.namePlates(), 1);
}

TEST_F(TwoPeers, TheRemoteCopySpinsWheelsAndPedalsAndShowsTheSuspensionAtThePublishedValues) {
  MotoController& owner = host.moto(hostBike);
  MotoController& remote = client.moto(hostBike);
  auto* remoteSuspension = remote.gameObject().getComponent<MotoSuspensionManager>();
  // The rest pose is the authored one: the bike is built at rest.
  const Vec3 restSlider = authoredSliderPosition("bike0");
  const Quat restArm = Quat::identity();  // the swing arm is built unturned about its pivot

  for (int i = 0; i < 150; ++i) {  // 3 s of full throttle on the host
    owner.customAccelerationAxis = 1;
    owner.rawCustomAccelerationAxis.setValue(2.f);
    frame();
  }
  ASSERT_GT(owner.deltaAngularVelocity.value(), 10.f);
  ASSERT_TRUE(runUntil([&] { return remote.deltaAngularVelocity.value() > 10.f; }));
  EXPECT_FLOAT_EQ(remote.rawCustomAccelerationAxis.value(), 2.f);

  // The remote copy's own bodies do not turn its drawn parts: only the published values do.
  Transform& frontSpin = *remote.motoGeometry.fVisualWheel->transform().child(0);
  Transform& rear = remote.motoGeometry.rVisualWheel->transform();
  Transform& pedals = remote.motoGeometry.Pedals->transform();
  const Quat front0 = frontSpin.localRotation(), rear0 = rear.localRotation(), pedals0 = pedals.localRotation();
  owner.customAccelerationAxis = 1;
  owner.rawCustomAccelerationAxis.setValue(2.f);
  client.game->frame(kFrame);  // one physics step on the client alone: the values stay put
  const float w = remote.deltaAngularVelocity.value() * kFrame;  // radians this step
  const float expectedDegrees = std::fmod(w * 57.295776f, 360.f);
  auto turned = [](Quat a, Quat b) { return angleBetween(a, b); };
  EXPECT_NEAR(turned(front0, frontSpin.localRotation()), std::min(expectedDegrees, 360 - expectedDegrees), 1.f);
  EXPECT_NEAR(turned(rear0, rear.localRotation()), std::min(expectedDegrees, 360 - expectedDegrees), 1.f);
  EXPECT_NEAR(turned(pedals0, pedals.localRotation()), expectedDegrees * remote.motoGeometry.pedalSpeed, 0.5f);

  // Suspension: the remote copy places the slider and the swing arm from the published values.
  auto* ownerSuspension = owner.gameObject().getComponent<MotoSuspensionManager>();
  ASSERT_TRUE(runUntil([&] {
    return remoteSuspension->fSuspensionElevation.value() == ownerSuspension->fSuspensionElevation.value() &&
           remoteSuspension->rSuspensionAngle.value() == ownerSuspension->rSuspensionAngle.value();
  }));
  frame();
  const float elevation = remoteSuspension->fSuspensionElevation.value();
  const float angle = remoteSuspension->rSuspensionAngle.value();
  EXPECT_GT(elevation + angle, 0.f) << "the owner's suspension moved";
  const Vec3 slider = remoteSuspension->fSuspension->transform().localPosition();
  EXPECT_NEAR(distance(slider, restSlider + remoteSuspension->fSuspensionDirection * elevation), 0, 1e-4f);
  const Quat arm = remoteSuspension->rSuspension->transform().localRotation();
  EXPECT_NEAR(angleBetween(arm, restArm * Quat::angleAxis(angle, Vec3::right())), 0, 0.05f);
}

}  // namespace
}  // namespace rl::test
