#pragma once
// The author credit on the main window and the address its mail link opens.

#include <QString>

inline const QString CreditText = QStringLiteral("Equipe Pravinta");
inline const QString ContactAddress = QStringLiteral("contato@pravinta.example");
