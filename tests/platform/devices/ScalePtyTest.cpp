// The scale driver against a pseudo-terminal pair whose master side plays the scale.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/devices/Scale.h"

using namespace morvela::devices;
using namespace std::chrono_literals;

namespace {

// The master side of a pty; the driver opens the slave's path.
class PlayedScale {
 public:
  PlayedScale() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened until grantpt and unlockpt have succeeded. ADD_FAILURE is used
    // because FAIL contains a return, which a constructor does not accept.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) ADD_FAILURE() << "no pty";
    // ptsname returns a static buffer, so the path is copied.
    slave_ = ::ptsname(master_);
  }
  ~PlayedScale() {
    // The order matters: the player thread uses master_, so it is stopped and joined before the
    // descriptor is closed. Destroying a thread still joinable would end the program. The joinable
    // check covers tests that start no player.
    stop_ = true;
    if (player_.joinable()) player_.join();
    ::close(master_);
  }
  const std::string& SlavePath() const { return slave_; }

  // Answers every ENQ with `answer` (empty: stays silent).
  void AnswerEnq(std::string answer) {
    // The answer is captured by value, since the parameter is gone once this method returns while
    // the thread runs on.
    player_ = std::thread([this, answer] {
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ even when the driver sends nothing.
        if (::poll(&p, 1, 20) <= 0) continue;
        char c;
        if (::read(master_, &c, 1) == 1 && c == '\x05' && !answer.empty()) {
          // Counted before the write, so the count is already up when the driver receives the
          // answer and a test may read Enqs() right after LePeso. With an empty answer nothing is
          // counted.
          enqs_++;
          (void)!::write(master_, answer.data(), answer.size());
        }
      }
    });
  }
  // Sends `frame` every 30 ms whatever is asked (continuous mode).
  void SendContinuously(std::string frame) {
    player_ = std::thread([this, frame] {
      while (!stop_) {
        (void)!::write(master_, frame.data(), frame.size());
        std::this_thread::sleep_for(30ms);
        char buf[64];
        pollfd p{master_, POLLIN, 0};
        // Takes away whatever the driver sent, so it does not pile up in the pty. The zero timeout
        // keeps the sending pace.
        if (::poll(&p, 1, 0) > 0) (void)!::read(master_, buf, sizeof buf);
      }
    });
  }
  int Enqs() const { return enqs_; }

 private:
  int master_ = -1;
  std::string slave_;
  std::thread player_;
  // Atomic because the test thread and the player thread both use them.
  std::atomic<bool> stop_{false};
  std::atomic<int> enqs_{0};
};

void Configure(Scale& scale, const std::string& path) {
  scale.Modelo = ScaleModel::balGenerica;
  scale.Porta.port = path;
  scale.Porta.baudRate = 9600;
}

}  // namespace

TEST(ScalePty, AnswersBecomeReadingsAndEvents) {
  struct Case {
    std::string answer;
    double peso;
  } cases[] = {
      {std::string("\x02") + "01500" + "\x03", 1.5},
      {std::string("\x02") + "IIIII" + "\x03", -1},
      {std::string("\x02") + "NNNNN" + "\x03", -2},
      {std::string("\x02") + "SSSSS" + "\x03", -10},
  };
  // A new pty and a new Scale for each case, so the counts start at zero.
  for (const auto& c : cases) {
    PlayedScale played;
    played.AnswerEnq(c.answer);
    Scale scale;
    Configure(scale, played.SlavePath());
    std::string resposta;
    // 99 is no expected weight, so an event that did not come cannot pass as a reading.
    double eventPeso = 99;
    int events = 0;
    scale.OnLePeso = [&](const std::string& r, double p) {
      resposta = r;
      eventPeso = p;
      ++events;
    };
    // LePeso opens the port itself; Ativar is not called before it.
    double peso = scale.LePeso(1000ms);
    EXPECT_DOUBLE_EQ(peso, c.peso);
    EXPECT_EQ(events, 1);
    EXPECT_DOUBLE_EQ(eventPeso, c.peso);
    // The event carries the answer as received, with its framing bytes.
    EXPECT_EQ(resposta, c.answer);
    EXPECT_DOUBLE_EQ(scale.UltimoPesoLido(), c.peso);
    EXPECT_EQ(played.Enqs(), 1);
    scale.Desativar();
  }
}

// Silence is not an error: LePeso returns 0 and the event still fires once, with 0.
TEST(ScalePty, SilentScaleTimesOutWithZero) {
  PlayedScale played;
  played.AnswerEnq("");
  Scale scale;
  Configure(scale, played.SlavePath());
  int events = 0;
  double eventPeso = 99;
  scale.OnLePeso = [&](const std::string&, double p) {
    eventPeso = p;
    ++events;
  };
  auto start = std::chrono::steady_clock::now();
  EXPECT_DOUBLE_EQ(scale.LePeso(200ms), 0.0);
  auto took = std::chrono::steady_clock::now() - start;
  // 10 ms of slack below the 200 ms for timer rounding, and a wide upper bound for a busy machine.
  EXPECT_GE(took, 190ms);
  EXPECT_LT(took, 2000ms);
  EXPECT_EQ(events, 1);
  EXPECT_DOUBLE_EQ(eventPeso, 0.0);
}

TEST(ScalePty, ContinuousScaleIsRead) {
  PlayedScale played;
  played.SendContinuously("ST,GS,+  1.250kg\r\n");
  Scale scale;
  Configure(scale, played.SlavePath());
  EXPECT_DOUBLE_EQ(scale.LePeso(1000ms), 1.25);
  // A second reading on the same port works as well.
  EXPECT_DOUBLE_EQ(scale.LePeso(1000ms), 1.25);
}

// No player runs here, as the model has to be refused before any exchange. The port must not be
// left active afterwards.
TEST(ScalePty, ModelWeCannotSpeakIsRefusedClearly) {
  PlayedScale played;
  Scale scale;
  Configure(scale, played.SlavePath());
  scale.Modelo = ScaleModel::balToledo;
  try {
    scale.LePeso(100ms);
    FAIL() << "no error";
  } catch (const DeviceError& e) {
    EXPECT_NE(std::string(e.what()).find("Modelo de balança não suportado: balToledo"), std::string::npos);
  }
  EXPECT_FALSE(scale.Ativo());
  scale.Modelo = ScaleModel::balNenhum;
  EXPECT_THROW(scale.Ativar(), DeviceError);
}

TEST(ScalePty, MissingPortIsReported) {
  Scale scale;
  Configure(scale, "/nonexistent/ttyX");
  try {
    scale.Ativar();
    FAIL() << "no error";
  } catch (const DeviceError& e) {
    // Only this part of the message is fixed; the text around it may vary.
    EXPECT_NE(std::string(e.what()).find("Não foi possível abrir a porta serial"), std::string::npos);
  }
}
