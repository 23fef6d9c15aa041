#pragma once
// Reads back what a written workbook holds, for the tests: the sheet names
// and every cell of the first sheet as text (shared and inline strings and
// numbers), straight from the package's XML parts.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon::test {

struct XlsxContent {
    bool ok = false;
    QString error;
    QStringList sheetNames;
    // Rows of the first sheet, from row 1; missing cells are empty texts,
    // each row as long as its last written cell.
    QList<QStringList> rows;
    // Cell types of the first sheet by reference ("A1" -> "s").
    QList<std::pair<QString, QString>> cellTypes;
};

XlsxContent readXlsx(const QByteArray& bytes);

}  // namespace quillon::test
