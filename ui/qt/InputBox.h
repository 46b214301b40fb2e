// The input box Txt1: a multi-line box whose Enter submits and Esc clears.
// Every key press that carries a character (Enter and Esc included) first
// goes to the key handler, which may swallow it by answering 0.
#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <functional>

namespace orvel::qt {

class InputBox : public QPlainTextEdit {
 public:
  explicit InputBox(QWidget* parent = nullptr);

  // The key handler: gets the key code (13 Enter, 27 Esc, else the
  // character's code) and answers the code to go on with, 0 to swallow it.
  std::function<int(int)> keyPressHandler;

  bool IsComposing() const { return composing_; }

  // Up (-1) or Down (+1) with the caret on the first or last line; true
  // when it recalled a line, which takes the key.
  std::function<bool(int)> recallHandler;

  // Asked before a pasted or dropped text goes in, with the box's text as
  // it would be then: true refuses it (and has told the user why).
  std::function<bool(const QString&)> refuseInsert;

  // Entries the window adds to the box's own context menu.
  std::function<void(QMenu&)> extendContextMenu;
  // The context menu as it opens at `at`; the caller owns it.
  QMenu* BuildContextMenu(const QPoint& at);

  // Keeps a strip of this many pixels at the foot of the box free of text
  // (the result while typing stands there).
  void ReserveFoot(int pixels) { setViewportMargins(0, 0, 0, pixels); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int HandKeyToHandler(int code) { return keyPressHandler ? keyPressHandler(code) : code; }

  bool composing_ = false;
  QString preedit_;
};

}  // namespace orvel::qt
