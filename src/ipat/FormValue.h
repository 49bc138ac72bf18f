#pragma once
// Hidden form values of the IPAT pages: the session values that one answer hands to
// the next request (uh and u of the member server, w of the information server).

#include <QByteArrayView>
#include <QString>

namespace corvane::ipat {

// Where a value stands: the text that marks its tag, the "name=" prefix the request
// line gets, and the text right before the quoted value inside the tag.
struct FormMarker {
    const char* marker;
    const char* prefix;
    const char* valueMarker;
};

inline constexpr FormMarker kUhMarker{"NAME=uh", "uh=", "VALUE=\""};   // member server
inline constexpr FormMarker kUMarker{"NAME=u ", "u=", "VALUE=\""};     // member server
inline constexpr FormMarker kWMarker{"name=\"w\"", "w=", "value=\""};  // information server

// The tag around the first occurrence of marker (case-sensitive): from the nearest "<"
// before it to the nearest ">" after it. Inside the tag the value starts right after
// valueMarker and ends before the character that precedes the first following blank or
// ">" (the closing quote). Gives prefix + value, or an empty text when the marker, the
// tag's ends, the value marker or the value are missing.
QString extractFormValue(QByteArrayView page, QByteArrayView marker, QByteArrayView prefix, QByteArrayView valueMarker);
QString extractFormValue(QByteArrayView page, const FormMarker& marker);

}  // namespace corvane::ipat
