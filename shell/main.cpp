// Program entry: start-up is filled in by the shell.
int main(int, char **) { return 0; }
