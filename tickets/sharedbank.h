#pragma once
// The ticket bank of the content tree, read once for every window that
// shows it (the tickets window, the statistics, the report, the mistakes
// list) and read again only when the file changed (its size or its
// modification time). A window keeps a copy: Qt's strings and lists are
// shared on copy, so the copies hold one set of texts.

#include "tickets/ticketbank.h"

#include <memory>

namespace tickets {

// Throws platform::ContentError as LoadTicketBank does; a refused file is
// not remembered, so the next call tries it again.
std::shared_ptr<const TicketBank> SharedTicketBank(const QString& root);

}  // namespace tickets
