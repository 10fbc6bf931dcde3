// The open and save commands are in forms_fillform_files.cpp.
