#include "ui/qt/InputBox.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace orvel::qt {

InputBox::InputBox(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void InputBox::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // An input method that lets Enter through while a word is still being
    // composed: Enter only commits the word, as it does in the method itself.
    if (composing_) {
      QInputMethodEvent commit;
      commit.setCommitString(preedit_);
      inputMethodEvent(&commit);
      event->accept();
      return;
    }
    HandKeyToHandler(13);
    event->accept();
    return;
  }
  if (key == Qt::Key_Escape) {
    HandKeyToHandler(27);
    event->accept();
    return;
  }
  // Between the lines of a long formula Up and Down move as ever; from the
  // first line up, or the last line down, they go through the history.
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & ~Qt::KeypadModifier) && recallHandler &&
      !composing_) {
    QTextCursor probe = textCursor();
    const bool up = key == Qt::Key_Up;
    if (!probe.movePosition(up ? QTextCursor::Up : QTextCursor::Down) && recallHandler(up ? -1 : +1)) {
      event->accept();
      return;
    }
  }
  QString text = event->text();
  // Alt with a letter is an accelerator or nothing; it never types.
  if ((event->modifiers() & Qt::AltModifier) && !text.isEmpty() && text.at(0).isPrint()) {
    event->ignore();
    return;
  }
  if (!text.isEmpty() && text.at(0).isPrint() && HandKeyToHandler(text.toUcs4().value(0)) == 0) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void InputBox::inputMethodEvent(QInputMethodEvent* event) {
  // Committed text counts as typed: each character is a key press of its own.
  for (char32_t character : event->commitString().toUcs4()) HandKeyToHandler(static_cast<int>(character));
  QPlainTextEdit::inputMethodEvent(event);
  preedit_ = event->preeditString();
  composing_ = !preedit_.isEmpty();
}

// Ctrl+V, the context menu's paste and a drop: the whole text is laid out
// at once, in time that grows faster than its length, so an overlong one
// would freeze the window. The bound is the box's: what it would hold with
// the text in place of the selection, so that paste after paste cannot
// grow it past the bound either.
void InputBox::insertFromMimeData(const QMimeData* source) {
  if (refuseInsert && source && source->hasText()) {
    const QTextCursor cursor = textCursor();
    QString after = toPlainText();
    after.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), source->text());
    if (refuseInsert(after)) return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

QMenu* InputBox::BuildContextMenu(const QPoint& at) {
  QMenu* menu = createStandardContextMenu(at);
  if (extendContextMenu) extendContextMenu(*menu);
  return menu;
}

void InputBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace orvel::qt
