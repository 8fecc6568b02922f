#include "adapter/AdapterFinder.h"

#include <string>

AdapterFinder::AdapterFinder(std::span<const AdapterFamily> families, const AdapterContext& context,
                             SerialLine& line, Alarm* alarm)
    : families_(families), log_(context.log), line_(line), alarm_(alarm) {
  for (std::size_t i = 0; i < families_.size(); ++i) {
    dialogues_.push_back(families_[i].makeDialogue(context));
    for (int speed : families_[i].searchedBaudRates) attempts_.push_back({i, speed});
  }
}

void AdapterFinder::Start() {
  current_ = 0;
  lineErrorExplained_ = false;
  resetUnansweredAt_ = 0;
  searchedAgain_ = false;
  Current().Start();
  step_ = Step::kFirstTry;
  Wait(kFirstTryMs);
}

AnswerMeaning AdapterFinder::HandleAnswer(std::string_view answer, LinkPhase phase) {
  switch (step_) {
    case Step::kFirstTry: return FirstTryAnswered(answer, phase);
    case Step::kProbe: ProbeAnswered(answer); break;
    case Step::kReset: return ResetAnswered(answer, phase);
    case Step::kIdle:
    case Step::kFound: return Current().HandleAnswer(answer, phase);
  }
  return {};
}

// At 9600 baud: another family's banner takes that family's road, anything
// else is the first family's, whose dialogue leaves its first step only on
// its own banner.
AnswerMeaning AdapterFinder::FirstTryAnswered(std::string_view answer, LinkPhase phase) {
  for (std::size_t i = 1; i < families_.size(); ++i) {
    if (!families_[i].holdsBanner(answer)) continue;
    current_ = i;
    Current().SetBaudRate(line_.HasLineSpeed() ? kFirstBaudRate : 0);
    Current().Adopt();
    const AnswerMeaning meaning = Current().HandleAnswer(answer, phase);
    Found();
    return meaning;
  }
  const AnswerMeaning meaning = Current().HandleAnswer(answer, phase);
  if (Current().Detected()) Found();
  return meaning;
}

void AdapterFinder::ProbeAnswered(std::string_view answer) {
  const Attempt& attempt = attempts_[attempt_];
  const AdapterFamily& family = families_[attempt.family];
  log_.Append(family.trace(answer) + " : PROBE " + std::to_string(attempt.baudRate));
  if (!family.answersProbe(answer)) return;
  step_ = Step::kReset;
  current_ = attempt.family;
  Current().SetBaudRate(attempt.baudRate);
  Current().Start();
  Wait(kResetMs);
}

AnswerMeaning AdapterFinder::ResetAnswered(std::string_view answer, LinkPhase phase) {
  const AnswerMeaning meaning = Current().HandleAnswer(answer, phase);
  if (Current().Detected()) Found();
  return meaning;
}

bool AdapterFinder::AlarmRang() {
  if (step_ == Step::kFirstTry && !line_.HasLineSpeed()) {
    step_ = Step::kIdle;
    log_.Append(
        "Pas de réponse de l'interface : vérifiez qu'elle est allumée, branchée au "
        "véhicule, et l'adresse choisie.");
    return false;
  }
  if (step_ == Step::kFirstTry) {
    log_.Append("Pas de réponse d'une interface " + std::string(families_.front().name) + " à " +
                std::to_string(kFirstBaudRate) + " bauds : recherche d'une interface " +
                SearchedNames() + ".");
    attempt_ = 0;
    return TryNextSpeed();
  }
  if (step_ == Step::kReset) resetUnansweredAt_ = attempts_[attempt_].baudRate;
  if (step_ == Step::kProbe || step_ == Step::kReset) {
    ++attempt_;
    return TryNextSpeed();
  }
  return true;
}

// A chip answered a probe but not after its reset: a reset takes a chip
// whose speed was raised back to its default, where the search finds it.
void AdapterFinder::SearchAgain() {
  searchedAgain_ = true;
  log_.Append("L'interface a répondu à " + std::to_string(resetUnansweredAt_) +
              " bauds, plus après sa réinitialisation : elle est revenue à sa vitesse par "
              "défaut, nouvelle recherche.");
  attempt_ = 0;
}

bool AdapterFinder::TryNextSpeed() {
  if (attempt_ >= attempts_.size() && resetUnansweredAt_ != 0 && !searchedAgain_) {
    SearchAgain();
  }
  if (attempt_ >= attempts_.size()) {
    step_ = Step::kIdle;
    log_.Append("Aucune interface trouvée (essayé à " + SpeedList() +
                " bauds) : vérifiez le port choisi, le branchement de l'interface et "
                "que le contact est mis.");
    return false;
  }
  const Attempt& attempt = attempts_[attempt_];
  step_ = Step::kProbe;
  lineErrorExplained_ = false;
  current_ = 0;
  line_.SetLineSpeed(attempt.baudRate);
  log_.Append("Essai à " + std::to_string(attempt.baudRate) + " bauds...");
  line_.Send(families_[attempt.family].probe);
  Wait(kProbeMs);
  return true;
}

bool AdapterFinder::ExplainLineError() {
  if (step_ == Step::kFound) Current().NoteLineError();
  if (step_ != Step::kFirstTry && step_ != Step::kProbe && step_ != Step::kReset) return false;
  if (!lineErrorExplained_) {
    const int speed = step_ == Step::kFirstTry ? kFirstBaudRate : attempts_[attempt_].baudRate;
    log_.Append("Octets illisibles à " + std::to_string(speed) +
                " bauds : l'interface parle à une autre vitesse.");
  }
  lineErrorExplained_ = true;
  return true;
}

std::string AdapterFinder::SearchedNames() const {
  std::string names;
  for (const AdapterFamily& family : families_) {
    if (family.searchedBaudRates.empty()) continue;
    names += (names.empty() ? "" : " ou ") + std::string(family.name);
  }
  return names;
}

std::string AdapterFinder::SpeedList() const {
  std::string list = std::to_string(kFirstBaudRate);
  for (const Attempt& attempt : attempts_) list += ", " + std::to_string(attempt.baudRate);
  return list;
}

void AdapterFinder::Found() {
  step_ = Step::kFound;
  if (alarm_ != nullptr) alarm_->Stop();
}

void AdapterFinder::Wait(int milliseconds) {
  if (alarm_ != nullptr) alarm_->Start(milliseconds);
}

void AdapterFinder::End() {
  if (alarm_ != nullptr) alarm_->Stop();
  step_ = Step::kIdle;
  for (auto& dialogue : dialogues_) dialogue->End();
  current_ = 0;
}
