/*
 * Opens libxlsxwriter at run time and gathers the functions needed into one table that all callers
 * share.
 */
#include "app/custom_code/actions/excel/xlsx_library.h"

#include "app/loomwork/util/lazy_library.h"

namespace quillon {

const XlsxLibrary& xlsxLibrary() {
    // Initialised once, even when threads race for the first call. The error is kept with the
    // pointers, so a failed opening is not retried.
    static const XlsxLibrary loaded = [] {
        LazyLibrary library("libxlsxwriter.so." LXW_SOVERSION);
        XlsxLibrary x;
        library.take("workbook_new_opt", x.newWorkbook);
        library.take("workbook_add_worksheet", x.addSheet);
        library.take("worksheet_write_string", x.writeString);
        library.take("workbook_close", x.close);
        library.take("lxw_strerror", x.errorText);
        x.error = library.error();
        return x;
    }();
    return loaded;
}

}  // namespace quillon
