#include "plaincombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace pagarel::forms {

void makeTypingChooseNothing(QComboBox *box)
{
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(true);
    box->setCompleter(nullptr);
    if (QLineEdit *edit = box->lineEdit()) {
        QObject::disconnect(edit, &QLineEdit::returnPressed, box, nullptr);
        QObject::disconnect(edit, &QLineEdit::editingFinished, box, nullptr);
    }
}

void nameTextPartAfterBox(QComboBox *box)
{
    if (QLineEdit *edit = box->lineEdit())
        edit->setAccessibleName(box->accessibleName());
}

} // namespace pagarel::forms
