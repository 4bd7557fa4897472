#include "reading/CppWebBrowser.h"

#include "platform/contenttext.h"

#include <QFile>
#include <QFileInfo>

TCppWebBrowser::TCppWebBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
}

void TCppWebBrowser::Navigate(const QString& path) {
  FCurrentPath = path;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    clear();
    return;
  }
  setSearchPaths({QFileInfo(path).absolutePath()});
  setHtml(platform::DecodeCp1251(file.readAll()));
}

void TCppWebBrowser::GoBack() { backward(); }

void TCppWebBrowser::GoForward() { forward(); }
