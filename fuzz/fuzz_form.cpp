// fuzz_form: a page of the IPAT member or information server as a command receives it:
// the encoding classification and conversions, the three hidden form values, the
// service-hours check and the judgement of a vote answer.
//
// The input is the page itself.

#include "ipat/FormValue.h"
#include "ipat/PageEncoding.h"
#include "ipat/Vote.h"

#include <cstddef>
#include <cstdint>

using namespace corvane::ipat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView page(data, static_cast<qsizetype>(size));
    (void)detectPageEncoding(page);
    const QByteArray sjis = toShiftJis(page);
    (void)toEucJp(page);
    (void)decodePage(page);
    (void)decodeAsEucJp(page);
    for (const FormMarker& marker : {kUhMarker, kUMarker, kWMarker}) {
        (void)extractFormValue(page, marker);
        (void)extractFormValue(sjis, marker);
    }
    // Markers cut from the input itself: the tag walk on any marker and value marker.
    if (size >= 4) {
        const qsizetype cut = static_cast<qsizetype>(data[0] % 8) + 1;
        const QByteArrayView rest = page.sliced(1);
        const QByteArrayView marker = rest.first(std::min(cut, rest.size()));
        (void)extractFormValue(rest, marker, "x=", rest.last(std::min<qsizetype>(2, rest.size())));
    }
    (void)outsideServiceHours(page);
    (void)judgeVoteAnswer(page);
    return 0;
}
