/*
 * Checks the parts of scale support that need no open port. FindScaleFrame cuts one frame out of a
 * byte stream and ParseScaleFrame turns a frame into a reading; the other tests cover how stored
 * indexes become a scale model and the settings of a serial line. The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/devices/GenericScaleProtocol.h"
#include "platform/devices/ScaleModels.h"
#include "platform/devices/SerialSettings.h"

using namespace morvela::devices;

// Five bare digits count thousandths, so 01500 is 1.5, while a written separator is taken as it
// stands. Negative results are codes, not weights: -0.120 gives -2, and a US or OL prefix
// overrides the weight after it.
TEST(ScaleProtocol, FramesGiveReadings) {
  struct Case {
    const char* frame;
    double reading;
  } cases[] = {
      {"01500", 1.5},
      {"00250", 0.25},
      {"1.250", 1.25},
      {"001,500 kg", 1.5},
      {"ST,GS,+  2.345kg", 2.345},
      {"IIIII", -1},
      {"NNNNN", -2},
      {"SSSSS", -10},
      {"US,GS,+  1.000kg", -1},
      {"OL,GS,+  9.999kg", -10},
      {"-0.120", -2},
      {"ST,GS,-  0.120kg", -2},
  };
  for (const auto& c : cases) {
    auto r = ParseScaleFrame(c.frame);
    ASSERT_TRUE(r.has_value()) << c.frame;
    EXPECT_DOUBLE_EQ(*r, c.reading) << c.frame;
  }
  EXPECT_FALSE(ParseScaleFrame("").has_value());
  EXPECT_FALSE(ParseScaleFrame("HELLO").has_value());
}

TEST(ScaleProtocol, FindsFramesInTheStream) {
  std::size_t used = 0;
  auto f = FindScaleFrame(std::string("xx\x02") + "01500" + "\x03yy", &used);
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, "01500");
  // Two stray bytes, the start byte, five digits and the end byte make 9; "yy" stays for the next
  // call.
  EXPECT_EQ(used, 9u);
  EXPECT_FALSE(FindScaleFrame(std::string("\x02") + "015"));  // incomplete
  f = FindScaleFrame("ST,GS,+  1.250kg\r\nST", &used);
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, "ST,GS,+  1.250kg");
}

TEST(ScaleModels, ListFollowsTheStoredIndexes) {
  EXPECT_EQ(ScaleModelNames().size(), 40u);
  // These fixed points catch a model inserted or moved in the list, which would make a stored
  // index select another scale.
  EXPECT_EQ(ScaleModelName(*ScaleModelFromIndex(3)), "balToledo2090");
  EXPECT_EQ(ScaleModelName(*ScaleModelFromIndex(16)), "balGenerica");
  EXPECT_EQ(ScaleModelName(*ScaleModelFromIndex(39)), "balRamuza");
  EXPECT_FALSE(ScaleModelFromIndex(40));
  EXPECT_TRUE(ScaleModelSupported(ScaleModel::balGenerica));
  EXPECT_FALSE(ScaleModelSupported(ScaleModel::balToledo));
}

TEST(SerialSettings, IndexesMapOntoTheLine) {
  // Port index 2 is COM3, one higher, while COM1 maps to ttyS0, one lower. A negative port index
  // gives no settings at all.
  auto s = SerialSettingsFromIndexes(2, 6, 3, 2, 0, 2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->port, "COM3");
  EXPECT_EQ(s->baudRate, 9600);
  EXPECT_EQ(s->dataBits, 8);
  EXPECT_EQ(s->parity, Parity::Even);
  EXPECT_EQ(s->stopBits, StopBits::One);
  EXPECT_EQ(s->handshake, Handshake::RtsCts);
  EXPECT_FALSE(SerialSettingsFromIndexes(-1, 6, 3, 0, 0, 0));
  EXPECT_EQ(SerialDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
