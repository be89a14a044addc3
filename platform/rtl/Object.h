// Root class for objects kept by reference in platform containers.
// TStrings::Objects holds TObject pointers (owned when OwnsObjects is set);
// the other layers may derive their own base classes from it.
#pragma once

namespace rtl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject();
};

}  // namespace rtl
