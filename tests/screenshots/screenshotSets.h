#pragma once
// The picture sets of the docs, one function a set. Each takes the command line that follows
// the set's name (its argv[0] names the program and the set) and returns the exit status.

namespace screenshots {

int shellScreenshots(int argc, char** argv);
int screensScreenshots(int argc, char** argv);
int storyScreenshots(int argc, char** argv);
int languageScreenshots(int argc, char** argv);
int diagramScreenshots(int argc, char** argv);
int cardScreenshots(int argc, char** argv);
int graphScreenshots(int argc, char** argv);
int controllerScreenshots(int argc, char** argv);
int editorScreenshots(int argc, char** argv);
int layoutScreenshots(int argc, char** argv);

}  // namespace screenshots
