#pragma once
// libxlsxwriter's functions that the workbooks use, from the library opened
// on the first workbook written: most starts write none, and the library
// brings its own ZIP writer and crypto along. Version-specific: the soname of
// libxlsxwriter 1.1.

#include <xlsxwriter.h>

#include <QString>

namespace quillon {

struct XlsxLibrary {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addSheet = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    // Why the library is unusable ("... could not be opened: ..."); empty when it is.
    QString error;
};

// Opened once, on the first call; the library stays for the rest of the process.
const XlsxLibrary& xlsxLibrary();

}  // namespace quillon
