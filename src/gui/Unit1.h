// TForm1: a second window, created hidden at start-up and never shown.
#pragma once

#include <QWidget>

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
};
