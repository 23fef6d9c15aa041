#pragma once
// The shared storage behind every schema struct. A struct is a small handle:
// copies of it (in lists, in the app state, in a screen) point at the same
// fields, so a setter called through one copy is seen by every holder, while
// equality and hashing look at the field values only.
//
// The handle is never empty: moving a struct copies the reference instead of
// leaving the source without fields.

#include <memory>
#include <utility>

namespace quillon::schema {

template <typename Fields>
class SharedFields {
public:
    SharedFields() : fields_(std::make_shared<Fields>()) {}
    explicit SharedFields(Fields fields) : fields_(std::make_shared<Fields>(std::move(fields))) {}
    SharedFields(const SharedFields&) = default;
    SharedFields& operator=(const SharedFields&) = default;

    Fields* operator->() const { return fields_.get(); }
    Fields& operator*() const { return *fields_; }
    bool isSame(const SharedFields& other) const { return fields_ == other.fields_; }

private:
    std::shared_ptr<Fields> fields_;
};

}  // namespace quillon::schema
