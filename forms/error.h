#pragma once

// Placeholder: the "Error de selección" notice.

#include <QWidget>

namespace pagarel::forms {

class error : public QWidget {
    Q_OBJECT
public:
    explicit error(QWidget *parent = nullptr);
};

} // namespace pagarel::forms
