// The executable each layer's link check builds around the layer's whole archive: it runs
// nothing; linking it is the check.
int main() { return 0; }
