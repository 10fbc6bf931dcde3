// Saving and opening filled-in forms (.pvn).
#include "forms_fillform.h"

void TformFillForm::bSalvarClick()
{
    // Saving comes with the filled-in form files.
}

void TformFillForm::bAbrirClick()
{
    // Opening comes with the filled-in form files.
}
