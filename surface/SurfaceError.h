#pragma once

#include <string>

namespace quillon::surface {

// What the surface's Error event reports. 3 to 9 keep the numbers printer controls give these
// failures; the job driver tells them apart by number.
enum class SurfaceError : int {
    None = 0,
    PrinterNotAvailable = 3,
    PrinterNotResponding = 4,
    UserAborted = 5,
    DocumentBusy = 6,
    NotSupported = 7,
    RenderingNotSupported = 8,
    DiskAccessDenied = 9,
    NoDocument = 10,
    PictureUnreadable = 11,
    FileNotWritable = 12,
    InvalidArgument = 13,
};

// The sentence that words the failure for users and logs.
std::string describe(SurfaceError error);

} // namespace quillon::surface
