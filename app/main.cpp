// SPDX-License-Identifier: MIT
#include "Application.h"
#include "Unit1.h"

// Starts the program's window without passing a random source and exits with Run's result.
int main(int argc, char** argv)
{
    Application application(argc, argv);
    TForm1* Form1 = nullptr;
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
