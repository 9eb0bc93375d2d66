/*
 * A bare QWidget whose constructor and destructor add nothing.
 */
#include "plots/qt/MvlToolTip.h"

MvlToolTip::MvlToolTip(QWidget* parent) : QWidget(parent) {}

MvlToolTip::~MvlToolTip() = default;
