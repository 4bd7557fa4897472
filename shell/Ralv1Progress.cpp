// The learner's progress in the menu "Билеты": his statistics and, for the
// administrator, the report over every learner.

#include "shell/Ralv1.h"

#include "progress/progresshub.h"

#include <QAction>

void TRalver::MyStatistics1Click() { Progress->openMyStatistics(); }

void TRalver::LearnersReport1Click() { Progress->openReport(); }

void TRalver::ShowProgressCommands() { LearnersReport1->setVisible(Progress->isAdministrator()); }
