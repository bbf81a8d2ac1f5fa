#include "surface/SurfaceError.h"

namespace quillon::surface {

std::string describe(SurfaceError error) {
    switch (error) {
    case SurfaceError::None:
        return "No error";
    case SurfaceError::PrinterNotAvailable:
        return "Printer is not available";
    case SurfaceError::PrinterNotResponding:
        return "Printer is not responding";
    case SurfaceError::UserAborted:
        return "User aborted the print/preview";
    case SurfaceError::DocumentBusy:
        return "Print/preview already open";
    case SurfaceError::NotSupported:
        return "Device does not support this facility";
    case SurfaceError::RenderingNotSupported:
        return "Control does not support Rendering";
    case SurfaceError::DiskAccessDenied:
        return "Can't access disk";
    case SurfaceError::NoDocument:
        return "No document is open";
    case SurfaceError::PictureUnreadable:
        return "The picture cannot be read";
    case SurfaceError::FileNotWritable:
        return "The file cannot be written";
    case SurfaceError::InvalidArgument:
        return "Invalid argument";
    }
    return "Unknown error " + std::to_string(static_cast<int>(error));
}

} // namespace quillon::surface
