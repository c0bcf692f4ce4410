// Placeholder until the program entry exists.
int main() { return 0; }
