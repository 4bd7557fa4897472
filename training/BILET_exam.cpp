// Exam, competition and the question-bank drills of the training window.

#include "training/BILET.h"

void TBil::SetupExamMode() {}
void TBil::SetupBankDrillMode() {}
void TBil::LoadExamBank() {}
void TBil::DrawExamQuestions() {}
void TBil::NextExamRound() {}
void TBil::NextBankDrillRound() {}
void TBil::ShowLeaderboard() {}
void TBil::Panel2Resize() {}
void TBil::Button4Click() { close(); }
