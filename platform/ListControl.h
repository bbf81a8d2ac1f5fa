#pragma once

#include <string>

namespace quillon::platform {

// A drop-down list as the window utilities see it.
class ListControl {
public:
    virtual ~ListControl() = default;
    virtual int count() const = 0;
    virtual std::string itemText(int index) const = 0;
    virtual void setCurrentIndex(int index) = 0;
};

} // namespace quillon::platform
