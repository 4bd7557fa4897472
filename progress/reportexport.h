#pragma once
// The instructor's report as a file: CSV for a spreadsheet and PDF for
// print. No widgets.
//
// CSV: UTF-8 with a byte order mark, a header line, ";" between fields and
// CR LF after each line. A spreadsheet set to Russian takes "," as the
// decimal separator and ";" as the list separator, and reads UTF-8 only
// when the mark is there: so the file opens in columns, with shares as
// numbers, without an import dialog.

#include "progress/statistics.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace progress {

// The report's columns, in the table and in both files.
QStringList ReportHeader();
// The text of each cell of a row, as the table shows it.
QStringList ReportCells(const ReportRow& row);

QByteArray ReportCsv(const std::vector<ReportRow>& rows);
// The report as an HTML table (names escaped) for the PDF.
QString ReportHtml(const std::vector<ReportRow>& rows, const QDateTime& made);

// Write the files; throw platform::ContentError naming the file.
void WriteReportCsv(const std::vector<ReportRow>& rows, const QString& path);
void WriteReportPdf(const std::vector<ReportRow>& rows, const QDateTime& made, const QString& path);

}  // namespace progress
