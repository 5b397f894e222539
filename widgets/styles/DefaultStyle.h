// The default style: the one process-wide library root built into the program as
// "defaultvxstyle". It is read the first time a lookup needs it and kept until the toolkit ends.
#pragma once

namespace hx {

class TvxObject;

// The root, loading it first when it is not loaded yet; nullptr when the built-in data is
// missing or unreadable (lookups then use the scene's library only).
TvxObject* DefaultStyle();
// The root when it is loaded, without loading it.
TvxObject* LoadedDefaultStyle();
// Frees the default style; the toolkit's end calls it. A later lookup would load it again.
void FreeDefaultStyle();

} // namespace hx
