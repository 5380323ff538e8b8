// A library without the processor factory export.
extern "C" __attribute__((visibility("default"))) int BridgeStubNothing()
{
    return 0;
}
