#pragma once

// Why a capture's journal was closed: "Stopper" (or a new "Démarrer"), the
// store full, the interface lost, the port closed (disconnect, window closed).
enum class CaptureEnd { kStop, kFull, kLost, kClosed };
