#pragma once
class QWidget;

namespace kel {

// Centres a window on the screen it is on (the primary screen before it is shown).
void CenterForm(QWidget& window);

}  // namespace kel
