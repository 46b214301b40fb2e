// The help window: the help pages in a browser with contents, back and
// forward, and a search over the function catalogue that opens a function's
// entry in the reference.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "ui/HelpRules.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace orvel::qt {

class HelpWindow : public QWidget {
 public:
  // The catalogue is the one loaded in the calculator's state; it outlives
  // the window. The window belongs to `parent` (the calculator), so the
  // desktop keeps it above it, also above a calculator kept on top.
  explicit HelpWindow(const FunctionCatalogue& catalogue, QWidget* parent = nullptr);

  // Shows the contents page of the help folder (found from the folder the
  // program was started in), or says that there is none.
  void ShowContents(std::u32string_view startDirectory, const std::filesystem::path& shipped = ShippedHelpFolder());

  // Shows the window above the window it belongs to and puts the focus in
  // the search box, so that typing searches at once. The first time it is
  // placed fully on the screen (ui/qt/HelpWindow.cpp).
  void Present();

  // The catalogue entries the search box finds, shown in the result list.
  void Search(const QString& query);
  // Opens the function of a row of the result list at its entry.
  void OpenResult(int row);

  QTextBrowser* Browser() const { return browser_; }

 private:
  void OpenFunction(int catalogueIndex);
  void PlaceOnScreen();

  const FunctionCatalogue& catalogue_;
  std::filesystem::path folder_;
  HelpAnchors anchors_;
  std::vector<int> found_;
  QTextBrowser* browser_;
  QPushButton* contents_;
  QPushButton* back_;
  QPushButton* forward_;
  QLineEdit* search_;
  QListWidget* results_;
  bool placed_ = false;
};

}  // namespace orvel::qt
