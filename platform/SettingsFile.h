#pragma once

#include <QString>

// The program's settings file, where its choices and the car are remembered:
// obd2vantrel.conf in the user's configuration folder.
QString SettingsFile();
