// The toolkit's own texts (Yes and No, the context menu of a text box, the
// standard buttons) in Japanese, from the translations the system's Qt
// ships. Without them the window stays usable, with those texts in English.
#pragma once

namespace orvel::qt {

// True when the Japanese translation of the toolkit was found and installed.
bool InstallToolkitTranslations();

}  // namespace orvel::qt
