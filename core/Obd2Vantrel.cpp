#include "core/Obd2Vantrel.h"

#include <filesystem>

#include "adapter/AdapterFamilies.h"
#include "export/CsvPath.h"

Obd2Vantrel::Obd2Vantrel(const Obd2VantrelEnvironment& env)
    : view_(env.view),
      chartDrawn_(env.chartDrawn),
      log_(env.log),
      alarm_(env.alarm),
      watchdog_(env.watchdog),
      session_(env.port, log_, env.clock, counters_),
      requests_(session_, env.watchdog),
      finder_(AdapterFamilies(), AdapterContext{log_, requests_, &requests_}, requests_, env.alarm),
      sampler_(store_, env.clock),
      loop_(finder_, requests_, log_, counters_, sampler_),
      acquisition_(loop_, sampler_, store_, log_, env.clock, env.view, env.frame),
      statistics_(counters_, env.view, env.clock, session_),
      chart_(env.canvas, store_),
      selection_(env.frame, env.view, chart_, interval_, env.decimalSeparator),
      pullOffer_(store_, *channels_, selection_, log_, env.decimalSeparator),
      export_(store_, interval_, log_, env.decimalSeparator),
      csvExport_(store_, *channels_, interval_, log_, env.decimalSeparator),
      journal_(store_, env.runsFolder, env.program, log_, channels_.get()),
      opener_(store_, *channels_, acquisition_, sampler_, log_, env.view, env.frame,
              env.decimalSeparator) {
  session_.SetListener(this);
  requests_.SetDeadline([this](std::string_view request) {
    return finder_.AnswerDeadlineMs(loop_.phase(), request);
  });
  sampler_.SetChannelStore(channels_.get());
  finder_.SetChannelsWanted(true);
  // A family that bounds its answers, and any network link, which no serial
  // speed slows down, keep a few KiB of one answer; the others every byte.
  session_.SetAnswersBounded(
      [this] { return finder_.BoundsAnswers() || !session_.HasLineSpeed(); });
  acquisition_.SetDrawRunChart([this] { CaptureStopped(); });
  opener_.SetDrawRunChart([this] { DrawRunChart(); });
  acquisition_.SetDecimalSeparator(env.decimalSeparator);
}

void Obd2Vantrel::Connect() {
  loop_.Forget();
  sampler_.ForgetLiveChannels();
  view_.ShowLiveChannels(sampler_.live());
  session_.Connect(PortSettings{AdapterFinder::kFirstBaudRate});
  view_.ShowPhase(LinkPhase::kConnecting);
  view_.SetTicking(true);
}

// Engine speed alone is said once the port is open, before the set-up.
void Obd2Vantrel::PortOpened() {
  if (!channelsWanted_) log_.Append("Régime seul : les autres voies ne sont pas demandées.");
  loop_.Connecting();
  finder_.Start();
}

// The polling loop stops with the session: a chip set up on the next
// connection is not polled before "Observer". A capture ends as a stop ends
// it: its summary and its chart.
void Obd2Vantrel::Disconnect() {
  journal_.End(CaptureEnd::kClosed);
  if (watchdog_ != nullptr) watchdog_->Stop();
  acquisition_.End();
  Leave();
  lost_ = false;
  loop_.Halt();
  view_.SetTicking(false);
  view_.ShowRecording(false);
  session_.Disconnect();
  loop_.LinkClosed();
  view_.ShowPhase(LinkPhase::kIdle);
}

// A click that may write is handled after what the line has read by then:
// its request must not take an answer that came before it.
void Obd2Vantrel::SendManualCommand(std::string_view command) {
  session_.DeliverWaiting();
  if (!RefusedAfterLoss("Envoi de commande impossible")) loop_.SendManualCommand(command);
}

// An interface left raised goes back to its own speed, or the next
// connection would not find it; a line that fails then is closed anyway.
void Obd2Vantrel::Leave() {
  const std::string_view leaving = finder_.LeavingRequest();
  if (lost_ || leaving.empty() || !session_.IsOpen()) return;
  try {
    session_.Send(leaving);
  } catch (const PortError&) {
  }
}

void Obd2Vantrel::Close() {
  journal_.End(CaptureEnd::kClosed);
  Leave();
  session_.Disconnect();
}

void Obd2Vantrel::HandleAnswer(std::string_view answer, std::optional<std::int64_t> arrivalSteadyUs,
                               std::string_view requestSent) {
  Act(loop_.HandleAnswer(answer, arrivalSteadyUs, requestSent));
}

// The one place that acts on what an answer's handling (or a silence's) led
// to, once the loop has returned: a set-up that failed or went unanswered
// ends the session, a proved link is shown, a full store stops the capture,
// a return to ready observes again, and each sample stored goes to the
// journal.
void Obd2Vantrel::Act(const LoopOutcome& outcome) {
  if (outcome.linkLost) {
    journal_.End(CaptureEnd::kLost);
    statistics_.LinkLost();
  }
  if (outcome.setupFailed || outcome.linkLost) return Disconnect();
  if (outcome.ready) view_.ShowPhase(LinkPhase::kReady);
  acquisition_.Follow(outcome);
  journal_.Follow();
}

void Obd2Vantrel::Observe() {
  session_.DeliverWaiting();
  if (!RefusedAfterLoss("Observation impossible")) acquisition_.Observe();
}

void Obd2Vantrel::StartCapture() {
  session_.DeliverWaiting();
  if (RefusedAfterLoss("Capture impossible")) return;
  if (!acquisition_.StartCapture()) return;
  journal_.Begin(acquisition_.captureStart(), loop_.link());
  recorded_ = loop_.link().channels.value_or(RecordedChannels{});
  captureToOffer_ = true;
}

// A write that fails while the search or the watchdog acts on its own is an
// interface that went away: said once, and the session ends cleanly.
void Obd2Vantrel::AlarmRang() {
  try {
    if (!finder_.AlarmRang()) Disconnect();
  } catch (const PortError& e) {
    WriteFailed(e);
  }
}

// An answer the line read as the deadline passed is handled first: it is
// its request's, and the deadline no longer holds.
void Obd2Vantrel::WatchdogRang() {
  try {
    const int deadline = loop_.Deadline();
    session_.DeliverWaiting();
    if (loop_.Deadline() != deadline) return;
    Act(loop_.RequestTimedOut(session_.TakeUnfinishedAnswer()));
  } catch (const PortError& e) {
    WriteFailed(e);
  }
}

void Obd2Vantrel::WriteFailed(const std::exception& e) {
  log_.Append("Liaison perdue avec l'interface : " + std::string(e.what()));
  journal_.End(CaptureEnd::kLost);
  statistics_.LinkLost();
  Disconnect();
}

// Nothing more comes from a lost interface: no deadline or wait is kept for
// it, a capture ends as a stop ends it, the connection's time stops, and
// what would write to it is refused until "Déconnecter".
void Obd2Vantrel::LinkLost() {
  if (watchdog_ != nullptr) watchdog_->Stop();
  if (alarm_ != nullptr) alarm_->Stop();
  journal_.End(CaptureEnd::kLost);
  acquisition_.End();
  lost_ = true;
  view_.SetTicking(false);
  statistics_.LinkLost();
  view_.ShowLinkLost();
}

bool Obd2Vantrel::RefusedAfterLoss(std::string_view what) {
  if (!lost_) return false;
  log_.Append(std::string(what) +
              " : la liaison avec l'interface est perdue (Déconnecter, puis Connecter).");
  return true;
}

void Obd2Vantrel::DrawEmptyChart() {
  chart_.DrawEmptyChart(sampler_.gaugeMax());
  if (chartDrawn_) chartDrawn_();
}

// The stop operation's last step, also on a full store: the journal is
// closed, the run drawn, its pull offered.
void Obd2Vantrel::CaptureStopped() {
  const bool full = store_.sampleCount >= SampleStore::kCapacity;
  journal_.End(full ? CaptureEnd::kFull : CaptureEnd::kStop);
  DrawRunChart();
  // A stop that ended an observation alone leaves the last run's interval.
  if (captureToOffer_) pullOffer_.Offer();
  captureToOffer_ = false;
}

// The store then holds another run, with the channels it recorded: the last
// capture's journal stays as it ended and is never written again.
void Obd2Vantrel::ExportCsv(const std::string& exportPath,
                            const std::function<bool(const std::string&)>& askReplace) {
  const std::string path = CsvPath(exportPath);
  if (CsvReplaceNeedsAsking(path) &&
      !askReplace("Le fichier « " + path +
                  " » existe et n'a pas été écrit par Exporter CSV. Le remplacer ?")) {
    log_.Append("Exportation CSV annulée : « " + path + " » est resté tel quel.");
    return;
  }
  csvExport_.Write(path, recorded_);
}

bool Obd2Vantrel::MayDeleteRun(const std::string& path) {
  const std::string& recording = journal_.path();
  if (!acquisition_.capturing() || recording.empty()) return true;
  std::error_code error;
  if (path != recording && !std::filesystem::equivalent(path, recording, error)) return true;
  log_.Append("Suppression de « " + path +
              " » refusée : la capture en cours s'y enregistre (« Stopper » d'abord).");
  return false;
}

void Obd2Vantrel::OpenRun(const std::string& path) {
  if (!opener_.Open(path)) return;
  journal_.Forget();
  recorded_ = opener_.recorded();
  pullOffer_.Offer();
}

void Obd2Vantrel::DrawRunChart() {
  chart_.DrawRunChart(sampler_.gaugeMax());
  if (chartDrawn_) chartDrawn_();
}

void Obd2Vantrel::ForceReady() {
  loop_.ForceReady();
  view_.ShowLinkForced();
}
