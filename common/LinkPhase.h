#pragma once

// Where the session with the interface stands, as the rest of the program
// sees it, whatever the adapter family.
enum class LinkPhase { kIdle, kConnecting, kReady, kObserving, kManualCommand };
