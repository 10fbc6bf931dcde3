// Building the chosen form's editors on scrBase.
#include "forms_fillform.h"

void TformFillForm::BuildEditors()
{
    // No editors yet: the form's panel stays hidden.
}
