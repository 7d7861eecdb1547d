#pragma once
// Under AddressSanitizer, keeps every shared library that is loaded now from
// being unloaded later. The GL driver is loaded and unloaded behind SDL's
// back; once it is gone LeakSanitizer can no longer name the driver's frames
// at exit, so its own allocations would show up as leaks of an unknown
// module that no suppression can tell apart from ours. Does nothing in
// other builds. Internal to the window.

namespace sy::window {

// Pins what is loaded at the time of the call; cheap enough to call again.
void pinLoadedLibraries();

}  // namespace sy::window
