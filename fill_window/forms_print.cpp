// The print command.
#include "forms_fillform.h"

void TformFillForm::bImprimirClick()
{
    // Printing comes with the print command.
}
