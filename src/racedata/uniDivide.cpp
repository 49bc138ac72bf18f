#include "racedata/uniDivide.h"

namespace corvane {

// Every delimiter ends a field and so does the end of the text: delimiters + 1 fields,
// empty ones kept ("" -> one empty field, "a;" -> "a" and ""). The text is split by
// character, so a delimiter byte inside a double-byte character never cuts it.
TDivide::TDivide(const QString& text, QChar delimiter)
    : fields_(std::make_shared<TArrStr>(text.split(delimiter, Qt::KeepEmptyParts)))
{
}

}  // namespace corvane
