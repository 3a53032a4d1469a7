"""The probe program (tools/probe) under Wine: one command a line, one JSON answer a line."""

import json
import os
import subprocess


class Probe:
    def __init__(self, bin_dir):
        self.process = subprocess.Popen(
            ["wine", os.path.join(bin_dir, "kestrow-probe.exe")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def ask(self, *words):
        """Sends one command and returns its answer; raises on an error answer."""
        command = " ".join(str(word) for word in words)
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the probe ended while answering " + command)
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(command + ": " + answer["error"])
        return answer

    def close(self):
        """Ends the probe, and with it every copy of the toy that it started."""
        self.process.stdin.close()
        self.process.wait(timeout=60)
