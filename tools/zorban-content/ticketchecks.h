#pragma once
// The checks of `zorban-content check` that belong to the ticket bank and
// to the signs the data set draws on one picture: lists/tickets.json read
// with the program's own reader, its pictures, and sign pictures that
// several codes share.

#include "tools/zorban-content/checker.h"

#include <vector>

namespace content_tool {

void CheckTicketBankFile(const QString& root, std::vector<Finding>& findings);
void CheckSharedSignPictures(const QString& root, std::vector<Finding>& findings);

}  // namespace content_tool
