#pragma once
// TDivide: splits a text into all of its fields at a one-byte delimiter.

#include <QString>
#include <QStringList>

#include <memory>

namespace corvane {

using TArrStr = QStringList;

class TDivide {
public:
    TDivide(const QString& text, QChar delimiter);
    int Count() const { return static_cast<int>(fields_->size()); }
    // Shared reference to the fields, 0-based.
    std::shared_ptr<const TArrStr> Strings() const { return fields_; }
    const QString& operator[](int i) const { return fields_->at(i); }
private:
    std::shared_ptr<TArrStr> fields_;
};

}  // namespace corvane
