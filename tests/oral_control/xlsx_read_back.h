#pragma once
// Reads a workbook's bytes back for the tests: sheet names and the first
// sheet's cells as text, with each cell's type attribute.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon::oral_test {

struct XlsxSheet {
    QString error;  // empty when read
    QStringList sheetNames;
    QList<QStringList> rows;  // from row 1; missing cells are empty
    QStringList cellTypes;    // the "t" attribute of every written cell
};

XlsxSheet readXlsxBack(const QByteArray& bytes);

}  // namespace quillon::oral_test
