#pragma once

// Qt's own texts (message box buttons, the file dialog, its replace
// question) in French, from Qt's translations, for the running application.
// Installs them once; false when Qt's French translations are not on the
// machine (Qt's texts then stay in English).
bool InstallQtFrench();
