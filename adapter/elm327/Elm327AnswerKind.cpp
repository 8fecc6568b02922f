#include "adapter/elm327/Elm327AnswerKind.h"

std::string_view TokenOf(Elm327AnswerKind kind) {
  switch (kind) {
    case Elm327AnswerKind::kOk: return "OK";
    case Elm327AnswerKind::kBanner: return "BANNER";
    case Elm327AnswerKind::kData: return "ANSW";
    case Elm327AnswerKind::kUnknownCommand: return "UNKN";
    case Elm327AnswerKind::kNoData: return "NODATA";
    case Elm327AnswerKind::kStopped: return "STOPPED";
    case Elm327AnswerKind::kUnableToConnect: return "NOCONNECT";
    case Elm327AnswerKind::kBusInitError: return "BUS_ERR";
    case Elm327AnswerKind::kBusBusy: return "BUS_BUSY";
    case Elm327AnswerKind::kBusError: return "BUS_ERROR";
    case Elm327AnswerKind::kCanError: return "CAN_ERR";
    case Elm327AnswerKind::kDataError: return "DATA_ERR";
    case Elm327AnswerKind::kChecksumError: return "CHECKSUM_ERR";
    case Elm327AnswerKind::kRxError: return "RX_ERR";
    case Elm327AnswerKind::kBufferFull: return "BUF_FULL";
    case Elm327AnswerKind::kFbError: return "FB_ERR";
    case Elm327AnswerKind::kLvReset: return "LV_RESET";
    case Elm327AnswerKind::kActAlert: return "ACT_ALERT";
    case Elm327AnswerKind::kLpAlert: return "LP_ALERT";
    case Elm327AnswerKind::kInternalError: return "ERRXX";
    case Elm327AnswerKind::kGarbled: return "UNDEF";
  }
  return "UNDEF";
}

bool IsChipError(Elm327AnswerKind kind) {
  switch (kind) {
    case Elm327AnswerKind::kOk:
    case Elm327AnswerKind::kBanner:
    case Elm327AnswerKind::kData:
    case Elm327AnswerKind::kUnknownCommand:
    case Elm327AnswerKind::kGarbled: return false;
    default: return true;
  }
}
